module driver
  use cu_b
end module driver
