use shapes
print *, side
end
