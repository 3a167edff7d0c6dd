/* Preloaded into the game by the scripted tests of a sanitizer build: libraries that the GL
 * and audio stacks open and close again stay loaded, so LeakSanitizer can still name them at
 * exit and the suppressions for their own allocations apply. */
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
