"""Counting checks for the oracle scripts: each check prints FAIL and its message when it
does not hold, and the script ends with the counts."""


class Checks:
    def __init__(self):
        self.checks = 0
        self.failures = 0

    def __call__(self, cond, msg):
        self.checks += 1
        if not cond:
            self.failures += 1
            print("FAIL", msg)
        return cond

    def summary(self):
        """Prints the counts; the exit status of the script."""
        print(f"{self.checks - self.failures} passed, {self.failures} failed")
        return 1 if self.failures else 0
