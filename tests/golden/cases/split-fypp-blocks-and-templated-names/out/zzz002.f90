
subroutine ${k}$dot_${suffix}$(n)
end subroutine
