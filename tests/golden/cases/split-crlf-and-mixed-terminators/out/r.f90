function r()
end
