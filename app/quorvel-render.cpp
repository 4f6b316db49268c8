// quorvel-render PICTURE OUT.png: not built yet.
#include <cstdio>

int main()
{
    std::fputs("quorvel-render: not built yet\n", stderr);
    return 1;
}
