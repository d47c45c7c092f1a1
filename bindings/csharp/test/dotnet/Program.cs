// The entry point of the test assembly when it runs as a child process:
//   dotnet exec VantrelLib.Tests.dll --scenario <index> <folder>   one scenario of BindingCases
//   dotnet exec VantrelLib.Tests.dll --plugin <folder>             PluginTests' host
using System;

namespace Vantrel.Tests
{
    static class Program
    {
        static int Main(string[] args)
        {
            if (args.Length == 3 && args[0] == "--scenario")
                return BindingCases.RunScenario(int.Parse(args[1]), args[2]);
            if (args.Length == 2 && args[0] == "--plugin")
                return PluginHost.Run(args[1]);
            Console.Error.WriteLine("usage: --scenario <index> <folder> | --plugin <folder>");
            return 2;
        }
    }
}
