module kinds
end module kinds
