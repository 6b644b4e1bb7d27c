# String building: a line of text, a number and a piece of another text per round, appended to a text
# that is started anew when it passes 16,000 characters, the size of a long letter.
import sys

def main(n):
    total = 0
    done = 0
    s = ''
    for i in range(1, n + 1):
        k = i % 10
        line = 'Nr. ' + str(i) + ': ' + 'abcdefghij'[k:k + 3] + '\n'
        s = s + line
        total = total + len(line)
        if len(s) > 16000:
            done = done + len(s)
            s = ''
    print(str(total) + ' ' + str(done + len(s)))

main(int(sys.argv[1]))
