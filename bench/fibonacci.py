# The twin of fibonacci.orv: a recursive function with local variables, fibonacci of 25 and of 30.
def fibo(n):
    if n < 2:
        return n
    a = fibo(n - 1)
    b = fibo(n - 2)
    return a + b


print(fibo(25))
print(fibo(30))
