# The twin of text_append.orv: builds a text by appending a short text 200,000 times, then shows its length.
# In a function: CPython 3.11 appends in place only to a function's local; at
# module level every append copies the whole text (about a minute in all).
def build():
    t = ""
    for i in range(1, 200001):
        t = t + "abc"
    return t


print(len(build()))
