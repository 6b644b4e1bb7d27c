# Calls: two small functions with value parameters, one calling the other, per round.
import sys

def mix(a, b):
    return (a * 31 + b) % 65521

def twice(x):
    return mix(x, x)

def main(n):
    h = 1
    for i in range(1, n + 1):
        h = mix(h, i) + twice(i) % 7
    print(str(h))

main(int(sys.argv[1]))
