subroutine on_start(t); end
