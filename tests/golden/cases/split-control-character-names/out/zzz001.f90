function cd()
end
