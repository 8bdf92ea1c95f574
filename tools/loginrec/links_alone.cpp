// A program that only links: each wing's objects, whole, with the wings
// below it, so that a wing's use of one above fails the build.
int main()
{
	return 0;
}
