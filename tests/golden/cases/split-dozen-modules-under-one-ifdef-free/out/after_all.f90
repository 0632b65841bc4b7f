module after_all
end module after_all
