// A shared library in the modules folder that is no device module: it lacks registrate_maker.

extern "C" __attribute__((visibility("default"))) int not_a_device_module()
{
    return 1;
}
