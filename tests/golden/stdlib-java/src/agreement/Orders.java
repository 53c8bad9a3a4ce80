package agreement;

/** A state held in an enum field: the engine reads back the constant it compared. */
public class Orders {
    public enum Status { NEW, PAID, SHIPPED, CANCELLED }

    private Status status = Status.NEW;

    public void pay() {
        if (status != Status.NEW) {
            throw new IllegalStateException("bad");
        }
        status = Status.PAID;
    }

    public void ship() {
        if (status != Status.PAID) {
            throw new IllegalStateException("not paid");
        }
        status = Status.SHIPPED;
    }

    public boolean open() {
        switch (status) {
            case NEW:
            case PAID:
                return true;
            default:
                return false;
        }
    }
}
