module p
end module p
submodule(p)a
end submodule a
submodule (p:q)c
end submodule c
