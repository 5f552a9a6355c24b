# The twin of table_build.orv: builds the table that table_sort.py sorts, without sorting it.
table = []
for i in range(1, 100001):
    table.append(f"{i},{(i * 7919) % 100003}")
print(len(table))
