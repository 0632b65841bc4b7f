# my own make rules
