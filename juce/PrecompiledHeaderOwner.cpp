// The sources the framework's precompiled headers are built with (cmake/SarvanePrecompiledHeaders.cmake):
// the program flavour needs an entry point to link.
int main()
{
    return 0;
}
