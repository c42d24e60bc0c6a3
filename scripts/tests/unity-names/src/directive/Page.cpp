// A function of the global namespace, called unqualified: in one batch after Book.cpp, which
// includes Book.h, the call is ambiguous with book::total.
int total(int x) {
    return x + 2;
}

int pageTotal() {
    return total(2);
}
