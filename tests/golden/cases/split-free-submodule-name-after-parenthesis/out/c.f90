submodule (p:q)c
end submodule c
