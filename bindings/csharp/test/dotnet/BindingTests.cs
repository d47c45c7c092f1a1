// The scenarios of BindingCases.cs on .NET, one xunit test each.
using System;
using System.Collections.Generic;
using System.IO;
using Xunit;

namespace Vantrel.Tests
{
    public class BindingTests
    {
        public static IEnumerable<object[]> Scenarios()
        {
            for (int i = 0; i < BindingCases.Scenarios.Length; ++i)
                yield return new object[] { i, BindingCases.Scenarios[i].Name };
        }

        // The command that runs this assembly again: the dotnet host (the one running these
        // tests, or the first on PATH) with "exec <this assembly>".
        internal static string DotnetHost()
        {
            string host = Environment.GetEnvironmentVariable("DOTNET_HOST_PATH");
            if (!string.IsNullOrEmpty(host) && File.Exists(host)) return host;
            string process = Environment.ProcessPath;
            if (process != null && Path.GetFileNameWithoutExtension(process) == "dotnet") return process;
            return "dotnet";
        }

        internal static string ExecSelf()
        {
            return "exec \"" + typeof(BindingTests).Assembly.Location + "\"";
        }

        [Theory]
        [MemberData(nameof(Scenarios))]
        public void Scenario(int index, string name)
        {
            Outcome outcome = BindingCases.Run(index, DotnetHost(), ExecSelf());
            Assert.True(outcome.Ok, name + "\n" + outcome.Report);
        }
    }
}
