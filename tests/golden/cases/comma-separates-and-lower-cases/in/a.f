c     two units
      subroutine alpha(x)
      x = 1.0
      end
