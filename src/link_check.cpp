// Linked with one core library whole and the libraries beneath it: it builds only while the
// library calls nothing above itself.
int main() {
    return 0;
}
