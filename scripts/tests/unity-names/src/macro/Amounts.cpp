// Leaves its macro defined: in one batch it reaches Rows.cpp and turns the constant of that
// name into a number.
#define PAGE_ROWS 40

namespace km {
int amountRows() {
    return PAGE_ROWS;
}
} // namespace km
