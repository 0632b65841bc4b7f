module gamma
  use alpha
end module gamma
