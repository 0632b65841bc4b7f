subroutine s(x)
#ifdef STUB
  x = 0
end
#else
  x = 1
#endif
end
