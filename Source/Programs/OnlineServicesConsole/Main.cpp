// The console host: stands in for the engine's process.
int main()
{
    return 0;
}
