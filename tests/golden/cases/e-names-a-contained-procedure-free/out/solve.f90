subroutine solve
  interface
    subroutine callback(x)
    end subroutine
  end interface
end
