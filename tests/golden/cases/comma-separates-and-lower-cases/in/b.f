      real function beta(y)
      beta = y
      end
