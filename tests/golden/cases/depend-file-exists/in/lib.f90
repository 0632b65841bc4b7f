module kinds
end module kinds
module user
  use kinds
end module user
