// FrameworkHost Hero.uasset Villain.uasset Out.uasset: Villain's package under Hero's names.
using System;
using Vantrel;

static class Host
{
    static int Main(string[] args)
    {
        if (args.Length != 3) return 2;
        bool ok = VantrelLib.Rename(args[0], args[1], args[2]);
        Console.WriteLine(ok ? "written" : "failed: see the line above");
        return ok ? 0 : 1;
    }
}
