// What a host gets from the NuGet package VantrelLib: the rename of the bundled samples
// through the package's binding and the library .NET loaded from the package by itself, and
// the package's contents: both native libraries, the DLL's export table, one version.
//   VANTREL_PACKAGE     the .nupkg this project was restored from
//   VANTREL_SOURCE_DIR  the repository (the samples, the public header)
using System;
using System.Collections.Generic;
using System.IO;
using System.IO.Compression;
using System.Linq;
using System.Reflection;
using System.Reflection.PortableExecutable;
using System.Text;
using System.Text.Json;
using System.Text.RegularExpressions;
using System.Xml.Linq;
using Vantrel;
using Xunit;
using Xunit.Abstractions;

namespace Vantrel.Consumer
{
    public class ConsumerTests
    {
        readonly ITestOutputHelper log;

        public ConsumerTests(ITestOutputHelper log) { this.log = log; }

        static string Setting(string name)
        {
            string value = Environment.GetEnvironmentVariable(name);
            Assert.False(string.IsNullOrEmpty(value), name + " is set");
            return value;
        }

        static string Package { get { return Setting("VANTREL_PACKAGE"); } }
        static string Source(string path) { return Path.Combine(Setting("VANTREL_SOURCE_DIR"), path); }

        static byte[] Entry(string name)
        {
            using (ZipArchive zip = ZipFile.OpenRead(Package))
            {
                ZipArchiveEntry entry = zip.GetEntry(name);
                Assert.True(entry != null, Package + " holds " + name);
                using (Stream stream = entry.Open())
                using (MemoryStream copy = new MemoryStream())
                {
                    stream.CopyTo(copy);
                    return copy.ToArray();
                }
            }
        }

        // The path of the libVantrelLib.so this process has loaded, from /proc/self/maps.
        static string LoadedLibrary()
        {
            return File.ReadAllLines("/proc/self/maps")
                .Where(line => line.EndsWith("/libVantrelLib.so", StringComparison.Ordinal))
                .Select(line => line.Substring(line.IndexOf('/')))
                .FirstOrDefault();
        }

        [Fact]
        public void RenamesTheBundledSamplesWithTheLibraryFromThePackage()
        {
            // The library cuts paths at their first '.': a folder without one.
            string folder = Path.Combine(Path.GetTempPath(), "vantrel-consumer-" + Environment.ProcessId);
            Assert.DoesNotContain(".", folder);
            if (Directory.Exists(folder)) Directory.Delete(folder, true);
            Directory.CreateDirectory(folder);
            try
            {
                string hero = Path.Combine(folder, "Hero.uasset"), villain = Path.Combine(folder, "Villain.uasset");
                string output = Path.Combine(folder, "Out.uasset");
                File.Copy(Source("samples/Hero.uasset"), hero);
                File.Copy(Source("samples/Villain.uasset"), villain);
                string heroCut, villainCut;
                Assert.True(VantrelLib.Rename(hero, villain, output, out heroCut, out villainCut),
                            "Rename of the samples");
                Assert.Equal(Path.Combine(folder, "Hero"), heroCut);
                Assert.Equal(Path.Combine(folder, "Villain"), villainCut);
                // Villain's content under Hero's names: Hero's package path and object name (each 3
                // bytes shorter) in place of Villain's, Villain's export data behind the header as
                // it was (the samples' export data differs).
                byte[] villainBytes = File.ReadAllBytes(villain), outBytes = File.ReadAllBytes(output);
                string outText = Encoding.Latin1.GetString(outBytes);
                Assert.Equal(villainBytes.Length - 6, outBytes.Length);
                Assert.Contains("/Game/Characters/Hero\0", outText);
                Assert.DoesNotContain("Villain", outText);
                Assert.NotEqual(File.ReadAllBytes(hero), outBytes);
                Assert.Equal(villainBytes.Skip(villainBytes.Length - 100), outBytes.Skip(outBytes.Length - 100));
                log.WriteLine("renamed " + villain + " under the names of " + hero + " to " + output +
                                  " (" + new FileInfo(output).Length + " bytes)");
            }
            finally
            {
                Directory.Delete(folder, true);
            }

            // No LD_LIBRARY_PATH: the library came from the package's folder in this program's
            // output (which its deps.json lists, and where the binding's resolver looks).
            string loaded = LoadedLibrary();
            string expected = Path.Combine(Path.GetDirectoryName(typeof(VantrelLib).Assembly.Location),
                                           "runtimes", "linux-x64", "native", "libVantrelLib.so");
            Assert.Equal(expected, loaded);
            Assert.Equal(Entry("runtimes/linux-x64/native/libVantrelLib.so"), File.ReadAllBytes(loaded));
            log.WriteLine("library loaded from " + loaded);
        }

        [Fact]
        public void ThePackageHoldsTheBindingBothLibrariesAndTheReadme()
        {
            string[] names;
            using (ZipArchive zip = ZipFile.OpenRead(Package))
            {
                names = zip.Entries.Select(e => e.FullName).ToArray();
                log.WriteLine(Path.GetFileName(Package) + ":");
                foreach (ZipArchiveEntry entry in zip.Entries)
                    log.WriteLine(string.Format("{0,9}  {1}", entry.Length, entry.FullName));
            }
            foreach (string name in new[] { "lib/netstandard2.0/VantrelLib.Net.dll",
                                            "runtimes/win-x64/native/VantrelLib.dll",
                                            "runtimes/linux-x64/native/libVantrelLib.so",
                                            "build/VantrelLib.targets", "buildTransitive/VantrelLib.targets",
                                            "README.md", "VantrelLib.nuspec" })
                Assert.Contains(name, names);
            // Nothing else of the library's under runtimes/, and no other assembly.
            Assert.Equal(2, names.Count(n => n.StartsWith("runtimes/", StringComparison.Ordinal)));
            Assert.Single(names, n => n.EndsWith(".dll", StringComparison.Ordinal) && n.StartsWith("lib/", StringComparison.Ordinal));

            byte[] so = Entry("runtimes/linux-x64/native/libVantrelLib.so");
            Assert.Equal(new byte[] { 0x7F, (byte)'E', (byte)'L', (byte)'F', 2 }, so.Take(5).ToArray());  // ELF, 64-bit
            Assert.Equal(62, BitConverter.ToUInt16(so, 18));  // e_machine: x86-64

            using (PEReader pe = new PEReader(new MemoryStream(Entry("runtimes/win-x64/native/VantrelLib.dll"))))
            {
                Assert.Equal(Machine.Amd64, pe.PEHeaders.CoffHeader.Machine);
                Assert.True(pe.PEHeaders.IsDll, "VantrelLib.dll is a DLL");
                Assert.Null(pe.PEHeaders.CorHeader);  // native code, not an assembly
            }
            XDocument nuspec = XDocument.Load(new MemoryStream(Entry("VantrelLib.nuspec")));
            Assert.Equal("README.md", nuspec.Descendants().Single(e => e.Name.LocalName == "readme").Value);
            Assert.Equal(File.ReadAllBytes(Source("README.md")), Entry("README.md"));
        }

        [Fact]
        public void TheProgramsDepsJsonListsTheNativeLibraryOfEachPlatform()
        {
            // What .NET's own probing goes by, in a program that references the package.
            string depsFile = Path.Combine(AppContext.BaseDirectory, "NugetConsumer.deps.json");
            using (JsonDocument deps = JsonDocument.Parse(File.ReadAllBytes(depsFile)))
            {
                JsonElement package = default(JsonElement);
                bool found = false;
                foreach (JsonProperty target in deps.RootElement.GetProperty("targets").EnumerateObject())
                    foreach (JsonProperty library in target.Value.EnumerateObject())
                        if (library.Name.StartsWith("VantrelLib/", StringComparison.Ordinal))
                        {
                            package = library.Value;
                            found = true;
                        }
                Assert.True(found, depsFile + " lists VantrelLib");
                JsonElement natives = package.GetProperty("runtimeTargets");
                foreach (var (path, rid) in new[] { ("runtimes/linux-x64/native/libVantrelLib.so", "linux-x64"),
                                                    ("runtimes/win-x64/native/VantrelLib.dll", "win-x64") })
                {
                    JsonElement asset;
                    Assert.True(natives.TryGetProperty(path, out asset), depsFile + " lists " + path);
                    Assert.Equal("native", asset.GetProperty("assetType").GetString());
                    Assert.Equal(rid, asset.GetProperty("rid").GetString());
                    Assert.True(File.Exists(Path.Combine(AppContext.BaseDirectory, path)), path + " is in the output");
                }
                Assert.True(package.GetProperty("runtime").TryGetProperty("lib/netstandard2.0/VantrelLib.Net.dll", out _),
                            "the binding's assembly is the package's runtime asset");
                // The package's VantrelLib.targets copies the libraries beside .NET Framework
                // programs only.
                Assert.False(File.Exists(Path.Combine(AppContext.BaseDirectory, "libVantrelLib.so")),
                             "no libVantrelLib.so beside a .NET program");
                Assert.False(File.Exists(Path.Combine(AppContext.BaseDirectory, "VantrelLib.dll")),
                             "no VantrelLib.dll beside a .NET program");
            }
        }

        // The export table of a PE file: name -> ordinal, and the number of exported functions.
        static Dictionary<string, int> Exports(byte[] image, out int functions)
        {
            using (PEReader pe = new PEReader(new MemoryStream(image)))
            {
                DirectoryEntry directory = pe.PEHeaders.PEHeader.ExportTableDirectory;
                Assert.True(directory.Size > 0, "the DLL has an export directory");
                int at;
                Assert.True(pe.PEHeaders.TryGetDirectoryOffset(directory, out at), "the export directory lies in a section");
                int ordinalBase = BitConverter.ToInt32(image, at + 16);
                functions = BitConverter.ToInt32(image, at + 20);
                int count = BitConverter.ToInt32(image, at + 24);
                int namesAt = Offset(pe, BitConverter.ToInt32(image, at + 32));
                int ordinalsAt = Offset(pe, BitConverter.ToInt32(image, at + 36));
                Dictionary<string, int> exports = new Dictionary<string, int>();
                for (int i = 0; i < count; ++i)
                {
                    int name = Offset(pe, BitConverter.ToInt32(image, namesAt + 4 * i));
                    int end = Array.IndexOf(image, (byte)0, name);
                    exports.Add(Encoding.ASCII.GetString(image, name, end - name),
                                ordinalBase + BitConverter.ToUInt16(image, ordinalsAt + 2 * i));
                }
                return exports;
            }
        }

        // The file offset of a relative virtual address.
        static int Offset(PEReader pe, int rva)
        {
            foreach (SectionHeader section in pe.PEHeaders.SectionHeaders)
                if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
                    return rva - section.VirtualAddress + section.PointerToRawData;
            throw new InvalidDataException("RVA 0x" + rva.ToString("x") + " lies in no section");
        }

        [Fact]
        public void TheDllExportsExactlyTheSevenFunctionsWithTheirOrdinals()
        {
            int functions;
            Dictionary<string, int> exports = Exports(Entry("runtimes/win-x64/native/VantrelLib.dll"), out functions);
            Dictionary<string, int> expected = new Dictionary<string, int>
            {
                { "FindPath", 1 }, { "FindTwoStringPositions", 2 }, { "RemoveExtension", 3 },
                { "RenameUasset", 4 }, { "SwapFiles", 5 }, { "TurnPathIntoFilename", 6 },
                { "unmanaged_delete", 7 },
            };
            Assert.Equal(expected.OrderBy(e => e.Value), exports.OrderBy(e => e.Value));
            Assert.Equal(7, functions);
            log.WriteLine("VantrelLib.dll exports: " +
                              string.Join(", ", exports.OrderBy(e => e.Value).Select(e => e.Value + " " + e.Key)));
        }

        [Fact]
        public void ThePackageTheHeaderAndTheAssemblyHaveOneVersion()
        {
            Match match = Regex.Match(File.ReadAllText(Source("lib/exports/VantrelLib.h")),
                                      "#define\\s+VANTREL_VERSION_STRING\\s+\"([0-9]+\\.[0-9]+\\.[0-9]+)\"");
            Assert.True(match.Success, "the header defines VANTREL_VERSION_STRING");
            string header = match.Groups[1].Value;

            XDocument nuspec = XDocument.Load(new MemoryStream(Entry("VantrelLib.nuspec")));
            string package = nuspec.Descendants().Single(e => e.Name.LocalName == "version").Value;
            Assert.Equal("VantrelLib", nuspec.Descendants().Single(e => e.Name.LocalName == "id").Value);
            Assert.Equal(header, package);
            Assert.Equal("VantrelLib." + header + ".nupkg", Path.GetFileName(Package));

            Assembly binding = typeof(VantrelLib).Assembly;
            Assert.Equal(new Version(header + ".0"), binding.GetName().Version);
            Assert.Equal(header, binding.GetCustomAttribute<AssemblyInformationalVersionAttribute>().InformationalVersion);
            Assert.Equal(new Version(header + ".0"),
                         new Version(binding.GetCustomAttribute<AssemblyFileVersionAttribute>().Version));
            // The assembly this program runs is the package's.
            Assert.Equal(Entry("lib/netstandard2.0/VantrelLib.Net.dll"), File.ReadAllBytes(binding.Location));
            log.WriteLine("version " + header + ": header, package and assembly");
        }
    }
}
