// A program whose only purpose is to carry a version stamp for the component-table tests.
int main()
{
    return 0;
}
