module p
end module p
