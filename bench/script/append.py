# One character appended to a text, N times.
import sys

def main(n):
    s = ''
    for i in range(1, n + 1):
        s = s + 'x'
    print(str(len(s)))

main(int(sys.argv[1]))
