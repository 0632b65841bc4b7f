module user
  use kinds
end module user
