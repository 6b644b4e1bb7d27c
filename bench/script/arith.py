# Arithmetic: integer and floating-point operations, a comparison and a branch per round.
import sys

def main(n):
    s = 0
    x = 0.0
    for i in range(1, n + 1):
        s = (s + i * 3) % 1000003
        if s % 2 == 0:
            x = x + i / 4
        else:
            x = x - 1.5
    print(str(s) + ' ' + str(int(x)))

main(int(sys.argv[1]))
