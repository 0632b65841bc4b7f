#ifdef USE_FLUSH
      subroutine flush
      end
#endif
      subroutine b
      end
