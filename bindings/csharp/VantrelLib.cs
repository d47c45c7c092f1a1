// P/Invoke declarations of VantrelLib's seven exports, with small wrappers for hosts written in
// C#. One file, no dependencies beyond the base class library; add it to the host's project.
//
// The library is found by its plain name "VantrelLib": VantrelLib.dll on Windows (beside the
// host's executable or on PATH; the host process must be 64-bit), libVantrelLib.so on Linux
// (beside the host's assembly, through LD_LIBRARY_PATH, or a Mono dllmap). The NuGet package
// VantrelLib carries both under runtimes/<rid>/native/, where .NET finds them in a program
// that references the package; on .NET Core 3.0 and later the binding also looks there beside
// its own assembly (NativeLookup, at the end of this file), for hosts that load it from a
// plugin folder.
//
// Paths and names cross the boundary as narrow strings: zero-terminated byte arrays in the
// code page the library's C runtime uses for file names, which is the ANSI code page on
// Windows. The raw declarations take byte[] so that the host sees what the library writes
// into its arguments (RemoveExtension and RenameUasset cut their paths at the first '.');
// ToNarrow and FromNarrow make and read such arrays. The wrappers do the same for strings.
//
// Nothing the library returns needs freeing: no export hands memory to the host.
using System;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;

namespace Vantrel
{
    /// <summary>VantrelLib's seven exports and wrappers that take and give strings.</summary>
    public static class VantrelLib
    {
        /// <summary>The name the library is looked up by: VantrelLib.dll on Windows,
        /// libVantrelLib.so on Linux.</summary>
        public const string LibraryName = "VantrelLib";

        // ---- The exports, ordinals 1 to 7 -----------------------------------------------------
        // Each forwards to its declaration in Native, so that the first call of any of them
        // runs this class's static constructor, which sets up the library lookup, before the
        // runtime looks for the library.

        /// <summary>Position of the zero-terminated string in text[0, textLen) that holds the
        /// first occurrence of name[0, nameLen), compared case-insensitively (the C runtime's
        /// tolower) with '\' equal to '/'; 0 when there is none.</summary>
        public static uint FindPath(byte[] name, int nameLen, byte[] text, uint textLen)
        {
            return Native.FindPath(name, nameLen, text, textLen);
        }

        /// <summary>Stores the name-entry positions (string start - 4) of the first two strings
        /// of text that hold name (zero-terminated) in pos1 and pos2; a position not found
        /// keeps the value passed in. Prints a line when fewer than two or more than two
        /// strings hold the name.</summary>
        public static void FindTwoStringPositions(byte[] name, byte[] text, uint textLen,
                                                  ref uint pos1, ref uint pos2)
        {
            Native.FindTwoStringPositions(name, text, textLen, ref pos1, ref pos2);
        }

        /// <summary>Cuts the zero-terminated path at its first '.', in place.</summary>
        public static void RemoveExtension(byte[] path)
        {
            Native.RemoveExtension(path);
        }

        /// <summary>Writes to outputPath the package file2Path under file1Path's names; 1 on
        /// success, 0 on failure. Cuts file1Path and file2Path at their first '.' once each is
        /// read. Passing one array as an input and as outputPath makes the output go to the
        /// cut path.</summary>
        public static int RenameUasset(byte[] file1Path, byte[] file2Path, byte[] outputPath)
        {
            return Native.RenameUasset(file1Path, file2Path, outputPath);
        }

        /// <summary>RenameUasset under a second name.</summary>
        public static int SwapFiles(byte[] file1Path, byte[] file2Path, byte[] outputPath)
        {
            return Native.SwapFiles(file1Path, file2Path, outputPath);
        }

        /// <summary>Moves path past the last '\' or '/' of the zero-terminated string it points
        /// to. The pointer must point into memory that stays put during the call (a pinned
        /// array); TurnPathIntoFilename(byte[]) does the pinning.</summary>
        public static void TurnPathIntoFilename(ref IntPtr path)
        {
            Native.TurnPathIntoFilename(ref path);
        }

        /// <summary>Releases a block of the library's C runtime heap. Only for memory the
        /// library allocated; IntPtr.Zero does nothing. No export returns such a block
        /// today.</summary>
        public static void unmanaged_delete(IntPtr block)
        {
            Native.unmanaged_delete(block);
        }

        // The declarations. Only blittable types cross: byte arrays (pinned, so the library
        // writes into the caller's array on Mono, .NET Framework and .NET alike; [In, Out]
        // keeps that true for a marshaller that copies), 32-bit integers (the results are int,
        // not bool, whose marshalling differs between runtimes and calling conventions),
        // pointers passed by reference.
        private static class Native
        {
            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern uint FindPath([In] byte[] name, int nameLen, [In] byte[] text,
                                               uint textLen);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern void FindTwoStringPositions([In] byte[] name, [In] byte[] text,
                                                             uint textLen, ref uint pos1,
                                                             ref uint pos2);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern void RemoveExtension([In, Out] byte[] path);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern int RenameUasset([In, Out] byte[] file1Path,
                                                  [In, Out] byte[] file2Path,
                                                  [In, Out] byte[] outputPath);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern int SwapFiles([In, Out] byte[] file1Path,
                                               [In, Out] byte[] file2Path,
                                               [In, Out] byte[] outputPath);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern void TurnPathIntoFilename(ref IntPtr path);

            [DllImport(LibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            public static extern void unmanaged_delete(IntPtr block);
        }

        static VantrelLib()
        {
            NativeLookup.Register();
        }

        // ---- Narrow strings -------------------------------------------------------------------

        private static volatile Encoding pathEncoding = DefaultPathEncoding();

        /// <summary>The encoding of the narrow strings the wrappers pass: on Windows the ANSI
        /// code page (GetACP) on every runtime (.NET Framework and Mono have it built in; on
        /// .NET Core and .NET 5 and later it comes from CodePagesEncodingProvider), or Latin-1
        /// where the runtime has no such code page; elsewhere Encoding.Default, the encoding of
        /// file names (UTF-8 on Mono and .NET). A host may set another; characters it cannot
        /// encode make ToNarrow throw.</summary>
        public static Encoding PathEncoding
        {
            get { return pathEncoding; }
            set
            {
                if (value == null) throw new ArgumentNullException("value");
                pathEncoding = Strict(value);
            }
        }

        [DllImport("kernel32.dll", ExactSpelling = true)]
        private static extern uint GetACP();

        private static Encoding DefaultPathEncoding()
        {
            if (Environment.OSVersion.Platform == PlatformID.Win32NT)
                return CodePageEncoding((int)GetACP()) ?? Strict(Encoding.GetEncoding(28591));
            return Strict(Encoding.Default);
        }

        // The code page's encoding (strict), or null where the runtime has none for it. .NET
        // Framework and Mono have the Windows code pages built in; .NET Core and .NET 5 and
        // later only through CodePagesEncodingProvider (System.Text.Encoding.CodePages, part of
        // their shared framework), which this netstandard2.0 binding asks for by reflection
        // rather than registering it for the whole process.
        internal static Encoding CodePageEncoding(int codePage)
        {
            try
            {
                return Strict(Encoding.GetEncoding(codePage));
            }
            catch (ArgumentException)
            {
            }
            catch (NotSupportedException)
            {
            }
            try
            {
                Type providerType = Type.GetType(
                    "System.Text.CodePagesEncodingProvider, System.Text.Encoding.CodePages", false);
                PropertyInfo instance = providerType == null ? null : providerType.GetProperty("Instance");
                EncodingProvider provider =
                    instance == null ? null : instance.GetValue(null, null) as EncodingProvider;
                Encoding encoding = provider == null ? null : provider.GetEncoding(codePage);
                return encoding == null ? null : Strict(encoding);
            }
            catch (Exception e) when (e is IOException || e is BadImageFormatException ||
                                      e is TargetInvocationException || e is NotSupportedException)
            {
                return null;  // a runtime with the assembly but without a working provider
            }
        }

        // A copy that throws on characters it cannot encode instead of writing '?'.
        private static Encoding Strict(Encoding encoding)
        {
            Encoding strict = (Encoding)encoding.Clone();
            strict.EncoderFallback = EncoderFallback.ExceptionFallback;
            return strict;
        }

        /// <summary>text in PathEncoding with a terminating zero byte. Throws ArgumentException
        /// when text holds a zero character or one PathEncoding cannot encode.</summary>
        public static byte[] ToNarrow(string text)
        {
            if (text == null) throw new ArgumentNullException("text");
            if (text.IndexOf('\0') >= 0)
                throw new ArgumentException("a narrow string cannot hold a zero character", "text");
            Encoding encoding = PathEncoding;
            byte[] bytes;
            try
            {
                bytes = encoding.GetBytes(text);
            }
            catch (EncoderFallbackException e)
            {
                throw new ArgumentException(
                    "\"" + text + "\" cannot be written in " + encoding.WebName, "text", e);
            }
            byte[] narrow = new byte[bytes.Length + 1];
            Buffer.BlockCopy(bytes, 0, narrow, 0, bytes.Length);
            return narrow;
        }

        /// <summary>The string that starts at bytes[start] and ends before the first zero byte
        /// (or at the end of the array), decoded from PathEncoding.</summary>
        public static string FromNarrow(byte[] bytes, int start = 0)
        {
            if (bytes == null) throw new ArgumentNullException("bytes");
            if (start < 0 || start > bytes.Length) throw new ArgumentOutOfRangeException("start");
            int end = Array.IndexOf(bytes, (byte)0, start);
            if (end < 0) end = bytes.Length;
            return PathEncoding.GetString(bytes, start, end - start);
        }

        // ---- Wrappers -------------------------------------------------------------------------

        /// <summary>RenameUasset: writes to output the package second under first's names.
        /// True when the output was written; on false, whatever was at output is untouched and
        /// the reason is on stdout.</summary>
        public static bool Rename(string first, string second, string output)
        {
            string firstCut, secondCut;
            return Rename(first, second, output, out firstCut, out secondCut);
        }

        /// <summary>Rename, also giving the two input paths as the library left them: cut at
        /// their first '.' when their file was read (C:\mods.new\Hero.uasset becomes C:\mods),
        /// unchanged otherwise.</summary>
        public static bool Rename(string first, string second, string output, out string firstCut,
                                  out string secondCut)
        {
            byte[] a = ToNarrow(first), b = ToNarrow(second), c = ToNarrow(output);
            int result = RenameUasset(a, b, c);
            firstCut = FromNarrow(a);
            secondCut = FromNarrow(b);
            return result == 1;
        }

        /// <summary>FindPath of name in the whole of text.</summary>
        public static uint FindPath(string name, byte[] text)
        {
            if (text == null) throw new ArgumentNullException("text");
            byte[] narrow = ToNarrow(name);
            return FindPath(narrow, narrow.Length - 1, text, (uint)text.Length);
        }

        /// <summary>FindTwoStringPositions of name in the whole of text.</summary>
        public static void FindTwoStringPositions(string name, byte[] text, ref uint pos1,
                                                  ref uint pos2)
        {
            if (text == null) throw new ArgumentNullException("text");
            FindTwoStringPositions(ToNarrow(name), text, (uint)text.Length, ref pos1, ref pos2);
        }

        /// <summary>path as RemoveExtension leaves it: up to its first '.'.</summary>
        public static string RemoveExtension(string path)
        {
            byte[] narrow = ToNarrow(path);
            RemoveExtension(narrow);
            return FromNarrow(narrow);
        }

        /// <summary>TurnPathIntoFilename on a zero-terminated array: the index at which the
        /// name after the last separator starts (0 without a separator).</summary>
        public static int TurnPathIntoFilename(byte[] path)
        {
            if (path == null) throw new ArgumentNullException("path");
            if (Array.IndexOf(path, (byte)0) < 0)
                throw new ArgumentException("the path is not zero-terminated", "path");
            GCHandle pin = GCHandle.Alloc(path, GCHandleType.Pinned);
            try
            {
                IntPtr start = pin.AddrOfPinnedObject();
                IntPtr p = start;
                TurnPathIntoFilename(ref p);
                return (int)(p.ToInt64() - start.ToInt64());
            }
            finally
            {
                pin.Free();
            }
        }

        /// <summary>The part of path after its last '\' or '/', as TurnPathIntoFilename finds
        /// it.</summary>
        public static string TurnPathIntoFilename(string path)
        {
            byte[] narrow = ToNarrow(path);
            return FromNarrow(narrow, TurnPathIntoFilename(narrow));
        }
    }

    // Where .NET looks for the library, beyond its own probing. A program that references the
    // NuGet package lists the package's native files in its deps.json, and .NET finds them
    // there; a host that loads this assembly from a folder of its own (a mod manager's plugin
    // folder, with the package's runtimes/ folder copied beside the assembly) has no such
    // list. For it, a resolver registered for this assembly loads
    // runtimes/<rid>/native/<file> beside the assembly when that file exists, and otherwise
    // leaves the lookup to .NET. NativeLibrary and its resolver exist on .NET Core 3.0 and
    // later only, and netstandard2.0 has neither, so they are reached by reflection; on .NET
    // Framework and Mono nothing is registered and their own probing applies (beside the
    // program, PATH or LD_LIBRARY_PATH, Mono's dllmap). Only the package's assembly
    // registers it (PackageAssembly).
    internal static class NativeLookup
    {
        // Where the package puts the library for this process, below assemblyFolder; null on a
        // platform the package has no library for.
        internal static string PackagePath(string assemblyFolder)
        {
            if (RuntimeInformation.ProcessArchitecture != Architecture.X64) return null;
            if (RuntimeInformation.IsOSPlatform(OSPlatform.Windows))
                return Path.Combine(assemblyFolder, "runtimes", "win-x64", "native", "VantrelLib.dll");
            if (RuntimeInformation.IsOSPlatform(OSPlatform.Linux))
                return Path.Combine(assemblyFolder, "runtimes", "linux-x64", "native", "libVantrelLib.so");
            return null;
        }

        // NativeLibrary.Load(string), once the resolver is registered.
        private static MethodInfo load;

        // True once the resolver is registered: in the package's assembly on .NET Core 3.0 and
        // later, unless the host registered its own for that assembly first.
        internal static bool Registered { get { return load != null; } }

        // The package's assembly. A host that compiles this file into an assembly of its own
        // gets no resolver: an assembly takes only one, and that one is the host's to set.
        internal const string PackageAssembly = "VantrelLib.Net";

        internal static void Register()
        {
            if (typeof(NativeLookup).Assembly.GetName().Name != PackageAssembly) return;
            Assembly runtime = typeof(Marshal).Assembly;
            Type nativeLibrary = runtime.GetType("System.Runtime.InteropServices.NativeLibrary");
            Type resolverType = runtime.GetType("System.Runtime.InteropServices.DllImportResolver");
            if (nativeLibrary == null || resolverType == null) return;
            MethodInfo set = nativeLibrary.GetMethod("SetDllImportResolver",
                                                     new[] { typeof(Assembly), resolverType });
            MethodInfo loadPath = nativeLibrary.GetMethod("Load", new[] { typeof(string) });
            MethodInfo resolve = typeof(NativeLookup).GetMethod("Resolve",
                                                                BindingFlags.NonPublic | BindingFlags.Static);
            if (set == null || loadPath == null || resolve == null) return;
            try
            {
                set.Invoke(null, new object[] { typeof(NativeLookup).Assembly,
                                                Delegate.CreateDelegate(resolverType, resolve) });
                load = loadPath;
            }
            catch (TargetInvocationException e) when (e.InnerException is InvalidOperationException)
            {
                // The host registered a resolver for this assembly first: it decides.
            }
        }

        private static IntPtr Resolve(string name, Assembly assembly, DllImportSearchPath? searchPath)
        {
            if (name != VantrelLib.LibraryName || string.IsNullOrEmpty(assembly.Location))
                return IntPtr.Zero;
            string path = PackagePath(Path.GetDirectoryName(assembly.Location));
            if (path == null || !File.Exists(path)) return IntPtr.Zero;
            // A library that is there but cannot be loaded (another architecture, a missing
            // dependency) fails here with the loader's reason.
            try
            {
                return (IntPtr)load.Invoke(null, new object[] { path });
            }
            catch (TargetInvocationException e)
            {
                System.Runtime.ExceptionServices.ExceptionDispatchInfo.Capture(e.InnerException).Throw();
                throw;
            }
        }
    }
}
