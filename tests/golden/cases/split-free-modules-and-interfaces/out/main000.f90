
interface
  subroutine ext(n)
    integer :: n
  end subroutine ext
end interface
call ext(3)
end
