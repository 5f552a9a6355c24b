# The twin of list_elements.orv: builds a list of 100,000 numbers, then sums it by element reads.
# Our element assignment past the end appends in place, as append does here.
# Indexes are 1-based in ours, hence i - 1.
lst = []
for i in range(1, 100001):
    lst.append(i * 2)
s = 0
for i in range(1, 100001):
    s = s + lst[i - 1]
print(s)
