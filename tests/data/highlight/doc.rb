x = <<EOS
hello
EOS
# c
