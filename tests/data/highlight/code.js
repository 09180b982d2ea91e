var x = 1; // c
