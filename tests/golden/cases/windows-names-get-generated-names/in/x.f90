subroutine nul
end
subroutine CON
end
subroutine Com1
end
subroutine lpt9
end
subroutine aux.x
end
subroutine a:b
end
subroutine a<b>
end
subroutine a|b
end
subroutine a?b*
end
subroutine a"b
end
subroutine com10
end
subroutine nul_
end
