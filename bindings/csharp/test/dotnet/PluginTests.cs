// A host that loads the binding from a plugin folder of its own, as mod managers load their
// plugins: the binding's assembly in the folder, the package's runtimes/ folder beside it, no
// deps.json of the host's that lists the library and no LD_LIBRARY_PATH. .NET's own probing
// does not look in runtimes/<rid>/native/ there; the binding's resolver does.
using System;
using System.IO;
using System.Reflection;
using System.Runtime.Loader;
using Xunit;

namespace Vantrel.Tests
{
    // The child: loads <folder>/VantrelLib.Net.dll into a load context of its own and calls
    // the RemoveExtension wrapper through it. Exit code 0: the call worked and the library was
    // loaded from <folder>/runtimes/linux-x64/native/; 3: the library was not found; 1: else.
    static class PluginHost
    {
        public static int Run(string folder)
        {
            AssemblyLoadContext context = new AssemblyLoadContext("plugin");
            Assembly binding = context.LoadFromAssemblyPath(Path.Combine(folder, "VantrelLib.Net.dll"));
            MethodInfo removeExtension = binding.GetType("Vantrel.VantrelLib")
                .GetMethod("RemoveExtension", new[] { typeof(string) });
            string cut;
            try
            {
                cut = (string)removeExtension.Invoke(null, new object[] { "Hero.uasset" });
            }
            catch (TargetInvocationException e) when (e.InnerException is DllNotFoundException)
            {
                Console.Error.WriteLine(e.InnerException.Message);
                return 3;
            }
            string loaded = BindingCases.LoadedLibrary();
            string expected = Path.Combine(folder, "runtimes", "linux-x64", "native", "libVantrelLib.so");
            Console.Error.WriteLine("RemoveExtension gave " + cut + "; library loaded from " + loaded);
            return cut == "Hero" && loaded == expected ? 0 : 1;
        }
    }

    public class PluginTests
    {
        // A plugin folder with the binding's assembly and, when withPackageLibrary, the built
        // library where the package has it.
        static string MakePlugin(string name, bool withPackageLibrary)
        {
            string folder = Path.Combine(Path.GetTempPath(),
                "vantrel-plugin-" + Environment.ProcessId + "-" + name);
            if (Directory.Exists(folder)) Directory.Delete(folder, true);
            Directory.CreateDirectory(folder);
            File.Copy(typeof(VantrelLib).Assembly.Location, Path.Combine(folder, "VantrelLib.Net.dll"));
            if (withPackageLibrary)
            {
                string library = Environment.GetEnvironmentVariable("VANTREL_EXPECTED_LIBRARY");
                Assert.False(string.IsNullOrEmpty(library), "VANTREL_EXPECTED_LIBRARY names the built library");
                string native = Path.Combine(folder, "runtimes", "linux-x64", "native");
                Directory.CreateDirectory(native);
                File.Copy(library, Path.Combine(native, "libVantrelLib.so"));
            }
            return folder;
        }

        static int RunHost(string folder, out string stderr)
        {
            string stdout;
            return BindingCases.RunChild(BindingTests.DotnetHost(),
                                         BindingTests.ExecSelf() + " --plugin \"" + folder + "\"",
                                         out stdout, out stderr, "LD_LIBRARY_PATH");
        }

        [Fact]
        public void TheResolverFindsThePackagesLibraryBesideThePlugin()
        {
            string folder = MakePlugin("with-runtimes", true);
            string stderr;
            int code = RunHost(folder, out stderr);
            Directory.Delete(folder, true);
            Assert.True(code == 0, "exit code " + code + ": " + stderr);
        }

        [Fact]
        public void WithoutThePackagesFolderTheLibraryIsNotFound()
        {
            // The same host without runtimes/: only the resolver could have found the library.
            string folder = MakePlugin("without-runtimes", false);
            string stderr;
            int code = RunHost(folder, out stderr);
            Directory.Delete(folder, true);
            Assert.True(code == 3, "exit code " + code + " (3: not found): " + stderr);
        }
    }
}
