# The twin of table_sort.orv: sorts a table of 100,000 rows by a numeric column and shows its first and last rows.
table = []
for i in range(1, 100001):
    table.append(f"{i},{(i * 7919) % 100003}")
# Ours (小さい順) is a stable sort by the column's numeric value, as this is.
table.sort(key=lambda row: int(row.split(",")[1]))
print(table[0])
print(table[99999])
