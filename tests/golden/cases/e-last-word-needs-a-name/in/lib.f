c     two units
      subroutine alpha(x)
      x = 1.0
      end
      real function beta(y)
      beta = y
      end
