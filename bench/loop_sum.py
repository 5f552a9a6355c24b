# The twin of loop_sum.orv: a counting loop of 10,000,000 passes that adds the counter into a sum.
total = 0
for i in range(1, 10000001):
    total = total + i
print(total)
