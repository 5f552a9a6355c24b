# The twin of loop_if.orv: the same loop with a one-line if, counting the multiples of 3.
count = 0
for i in range(1, 10000001):
    if i % 3 == 0: count = count + 1
print(count)
