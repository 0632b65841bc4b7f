subroutine a/b
end
subroutine c\d
end
subroutine linked
end
