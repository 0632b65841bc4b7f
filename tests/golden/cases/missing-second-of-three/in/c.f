      subroutine gamma
      end
