# String building: a line of text, a number and a piece of another text per round, appended to one
# growing text.
import sys

def main(n):
    total = 0
    s = ''
    for i in range(1, n + 1):
        k = i % 10
        line = 'Nr. ' + str(i) + ': ' + 'abcdefghij'[k:k + 3] + '\n'
        s = s + line
        total = total + len(line)
    print(str(total) + ' ' + str(len(s)))

main(int(sys.argv[1]))
