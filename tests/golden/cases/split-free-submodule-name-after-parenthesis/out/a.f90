submodule(p)a
end submodule a
