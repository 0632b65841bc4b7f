C     nothing but
! comments
